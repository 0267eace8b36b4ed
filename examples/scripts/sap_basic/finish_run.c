/* An empty finishing step; it returns 0 and calls nothing else. */
int finish_run(void)
{
	return 0;
}
