/* Opens the channel orders to port 7000 of orders.example; finish_run closes it again. */
int begin_run(void)
{
	channel_open("orders", "orders.example:7000");
	return 0;
}
