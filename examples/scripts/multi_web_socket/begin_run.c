/* Times the first visit to the orders site under the timer open_session. */
int begin_run(void)
{
	timer_begin("open_session");
	visit("http://orders.example.test/");
	timer_end("open_session");
	return 0;
}
