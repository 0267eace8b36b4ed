/* Times pressing inbox and sliding down together under the timer sync_inbox. */
int Action(void)
{
	timer_begin("sync_inbox");
	screen_press("inbox");
	screen_slide("down");
	timer_end("sync_inbox");
	return 0;
}
