/*
 * Include guard; SITE_URL repeats site.h's text exactly, so including both headers is allowed.
 */
#ifndef GLOBALS_H
#define GLOBALS_H

#define SITE_URL "http://shop.example.test"

#endif
