/* Times the catalogue visit, then calls wait_for_all with before_checkout before returning 0. */
int Action(void)
{
	timer_begin("browse_catalogue");
	visit(SITE_URL "/catalogue");
	timer_end("browse_catalogue");

	wait_for_all("before_checkout");
	return 0;
}
