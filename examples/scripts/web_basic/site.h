/*
 * Include guard; SITE_URL matches globals.h token for token, so both may be included.
 */
#ifndef SITE_H
#define SITE_H

#define SITE_URL "http://shop.example.test"

#endif
