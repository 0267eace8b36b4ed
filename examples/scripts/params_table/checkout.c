checkout()
{
	return 0;
}
