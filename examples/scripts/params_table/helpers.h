/* Helpers shared by the actions. */
#define SHOP_URL "http://shop.example/"
