/* Wraps the home page request in the transaction open_session, ended with KT_AUTO. */
vuser_init()
{
	kt_start_transaction("open_session");
	kt_web_url("home", "URL=http://orders.example.test/", LAST);
	kt_end_transaction("open_session", KT_AUTO);
	return 0;
}
