Action()
{
	kt_web_url("home", "URL=http://shop.example/", LAST);
	return 0;
}
