/* Quits the mail app that begin_run opened, then returns 0. */
int finish_run(void)
{
	app_quit("mail");
	return 0;
}
