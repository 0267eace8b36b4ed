/* Requests the logout URL inside the transaction logout, ended with KT_AUTO. */
vuser_end()
{
	kt_start_transaction("logout");
	kt_web_url("logout", "URL=" SITE_URL "/logout", LAST);
	kt_end_transaction("logout", KT_AUTO);
	return 0;
}
