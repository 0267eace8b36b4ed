Action()
{
	kt_web_url("catalogue", "URL=" SITE_URL "/catalogue?customer={Customer}", LAST);
	return 0;
}
