Action()
{
	return 0;
}
