Action()
{
	kt_start_transaction("sync_inbox");
	kt_mobile_tap("inbox", LAST);
	kt_mobile_swipe("down", LAST);
	kt_end_transaction("sync_inbox", KT_AUTO);
	return 0;
}
