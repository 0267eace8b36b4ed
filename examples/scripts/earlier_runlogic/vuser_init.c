/* Same empty body as vuser_end: it returns 0 and calls nothing at all. */
vuser_init()
{
	return 0;
}
