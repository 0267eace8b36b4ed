Action()
{
	kt_start_transaction("place_order");
	kt_sock_create_socket("backend", "TCP", "RemoteHost=orders.example.test:7001", LAST);
	kt_sock_send("backend", "order_request", LAST);
	kt_sock_receive("backend", "order_reply", LAST);
	kt_sock_close_socket("backend");
	kt_end_transaction("place_order", KT_AUTO);
	return 0;
}
