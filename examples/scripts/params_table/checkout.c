/* An empty step named checkout; it returns 0 without any call. */
int checkout(void)
{
	return 0;
}
