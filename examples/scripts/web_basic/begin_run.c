/* Times sending the login form, with the field user given the text {UserName}. */
int begin_run(void)
{
	timer_begin("login");
	send_form("login", "user", "{UserName}");
	timer_end("login");
	return 0;
}
