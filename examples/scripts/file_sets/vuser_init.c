/* Requests the site root as the step named "home" through kt_web_url, then returns 0. */
vuser_init()
{
	kt_web_url("home", "URL=" SITE_URL "/", LAST);
	return 0;
}
