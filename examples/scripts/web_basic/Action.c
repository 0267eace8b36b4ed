Action()
{
	kt_start_transaction("browse_catalogue");
	kt_web_url("catalogue", "URL=" SITE_URL "/catalogue", LAST);
	kt_end_transaction("browse_catalogue", KT_AUTO);

	kt_rendezvous("before_checkout");
	return 0;
}
