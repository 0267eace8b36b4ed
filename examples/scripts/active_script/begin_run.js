function begin_run() {
  return 0;
}
