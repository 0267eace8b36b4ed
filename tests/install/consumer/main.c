/* Opens and closes a kt_pellam session on the installation that KTVU_PROGRAM_DIR points
 * into, as a program of the suite would. Exit 0 when both calls succeed. */
#include <stdio.h>

#include <kt_pellam.h>

int main(void) {
  char error[KTVU_ERROR_TEXT_SIZE] = "";
  int rc = ktvu_init(NULL);
  if (rc != 0) {
    ktvu_get_last_error_string(error);
    fprintf(stderr, "ktvu_init: %d %s\n", rc, error);
    return 1;
  }
  ktvu_close();
  rc = ktvu_end();
  if (rc != 0) {
    ktvu_get_last_error_string(error);
    fprintf(stderr, "ktvu_end: %d %s\n", rc, error);
    return 1;
  }
  printf("kt_pellam session opened and closed\n");
  return 0;
}
