/* Visits the logout page under SITE_URL, the counterpart of begin_run's visit to the root. */
int finish_run(void)
{
	visit(SITE_URL "/logout");
	return 0;
}
