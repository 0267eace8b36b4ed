/* An empty action; it returns 0 without making any call. */
int Action(void)
{
	return 0;
}
