/* An empty step that returns 0 at once without making any call. */
int begin_run(void)
{
	return 0;
}
