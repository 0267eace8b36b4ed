/* Times one catalogue search for "lamp" under the timer search_catalogue, then returns 0. */
int search(void)
{
	timer_begin("search_catalogue");
	visit("http://shop.example/search?q=lamp");
	timer_end("search_catalogue");
	return 0;
}
