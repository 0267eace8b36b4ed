/* Times a whole round trip under place_order: open, write, read and close of the channel backend. */
int Action(void)
{
	timer_begin("place_order");
	channel_open("backend", "orders.example.test:7001");
	channel_write("backend", "order_request");
	channel_read("backend", "order_reply");
	channel_close("backend");
	timer_end("place_order");
	return 0;
}
