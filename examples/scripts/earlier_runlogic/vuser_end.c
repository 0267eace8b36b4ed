/* No return type is written, so old C reads it as int; it returns 0. */
vuser_end()
{
	return 0;
}
