/* A checksum the actions attach to each order. */
unsigned long checksum(const char *text)
{
	unsigned long sum = 5381;
	while (*text)
		sum = sum * 33 + (unsigned char)*text++;
	return sum;
}
