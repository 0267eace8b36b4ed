/* Times a search for "lamp" on the SITE_URL host under the timer search_catalogue. */
int search(void)
{
	timer_begin("search_catalogue");
	visit(SITE_URL "/search?q=lamp");
	timer_end("search_catalogue");
	return 0;
}
