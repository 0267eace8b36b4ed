// gridio32: the data-file line counter.
#ifndef KTVU_OUTSIDE_GRIDIO32_H_
#define KTVU_OUTSIDE_GRIDIO32_H_

// The number of non-empty lines after the first (the column names); -1 when the file
// cannot be opened. delimiter and *start_row are not used for counting.
int GetNumberOfLinesEx(const char* path, const char* delimiter, int* start_row);

#endif  // KTVU_OUTSIDE_GRIDIO32_H_
