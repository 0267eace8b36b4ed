search()
{
	kt_start_transaction("search_catalogue");
	kt_web_url("search", "URL=" SITE_URL "/search?q=lamp", LAST);
	kt_end_transaction("search_catalogue", KT_AUTO);
	return 0;
}
