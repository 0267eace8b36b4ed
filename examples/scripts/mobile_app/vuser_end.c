/* Closes the mail app through kt_mobile_app_close, the counterpart of vuser_init's launch. */
vuser_end()
{
	kt_mobile_app_close("mail", LAST);
	return 0;
}
