/* Times the visit to the logout page under SITE_URL with the timer logout. */
int finish_run(void)
{
	timer_begin("logout");
	visit(SITE_URL "/logout");
	timer_end("logout");
	return 0;
}
