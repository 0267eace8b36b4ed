/* Visits the orders site's logout page without a timer, then returns 0. */
int finish_run(void)
{
	visit("http://orders.example.test/logout");
	return 0;
}
