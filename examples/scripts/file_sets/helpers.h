/*
 * Include guard around SITE_URL, the base address that these actions put before their paths.
 */
#ifndef HELPERS_H
#define HELPERS_H

#define SITE_URL "http://shop.example"

#endif
