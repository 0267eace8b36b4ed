/* Visits the shop's front page, then returns 0; it makes no other call. */
int Action(void)
{
	visit("http://shop.example/");
	return 0;
}
