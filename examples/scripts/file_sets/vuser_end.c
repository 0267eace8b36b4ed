/* Requests the logout URL as the step named "logout" through kt_web_url, then returns 0. */
vuser_end()
{
	kt_web_url("logout", "URL=" SITE_URL "/logout", LAST);
	return 0;
}
