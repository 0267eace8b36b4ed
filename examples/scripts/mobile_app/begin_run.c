/* Opens the mail app, which finish_run quits again, then returns 0. */
int begin_run(void)
{
	app_open("mail");
	return 0;
}
