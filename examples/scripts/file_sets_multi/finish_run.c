/* Closes the orders channel that begin_run opened, then returns 0. */
int finish_run(void)
{
	channel_close("orders");
	return 0;
}
