/* Visits the site root; SITE_URL and "/" join as adjacent string literals. */
int begin_run(void)
{
	visit(SITE_URL "/");
	return 0;
}
