function Action() {
  return 0;
}
