/* Visits the order page, then times one write and one read on the channel orders. */
int Action(void)
{
	visit("http://shop.example/order");
	timer_begin("send_order");
	channel_write("orders", "buf0");
	channel_read("orders", "buf1");
	timer_end("send_order");
	return 0;
}
