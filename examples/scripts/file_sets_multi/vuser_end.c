/* Closes the socket orders, which vuser_init created, through kt_sock_close. */
vuser_end()
{
	kt_sock_close("orders");
	return 0;
}
