/* Creates the TCP socket orders, aimed at port 7000 of orders.example. */
vuser_init()
{
	kt_sock_create("orders", "TCP", "RemoteHost=orders.example:7000");
	return 0;
}
