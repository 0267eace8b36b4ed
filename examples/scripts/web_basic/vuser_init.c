/* Submits the login form, with the field user set to {UserName}, inside the transaction login. */
vuser_init()
{
	kt_start_transaction("login");
	kt_web_submit_form("login",
		"Name=user", "Value={UserName}", LAST);
	kt_end_transaction("login", KT_AUTO);
	return 0;
}
