/* An empty action whose return type is left implicit; it returns 0 and calls nothing. */
Action()
{
	return 0;
}
