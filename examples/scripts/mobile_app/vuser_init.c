/* Launches the mail app through kt_mobile_app_launch; vuser_end closes it again. */
vuser_init()
{
	kt_mobile_app_launch("mail", LAST);
	return 0;
}
