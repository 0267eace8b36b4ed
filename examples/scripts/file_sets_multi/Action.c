Action()
{
	kt_web_url("order_form", "URL=http://shop.example/order", LAST);
	kt_start_transaction("send_order");
	kt_sock_send("orders", "buf0");
	kt_sock_receive("orders", "buf1");
	kt_end_transaction("send_order", KT_AUTO);
	return 0;
}
