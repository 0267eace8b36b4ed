function finish_run() {
  return 0;
}
