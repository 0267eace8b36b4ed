/* Visits the catalogue under SITE_URL, with the text {Customer} in its query string. */
int Action(void)
{
	visit(SITE_URL "/catalogue?customer={Customer}");
	return 0;
}
