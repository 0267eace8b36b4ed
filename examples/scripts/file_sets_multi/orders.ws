; Buffers the socket steps send and expect.
send  buf0 "ORDER 1001 lamp 2"
recv  buf1 "OK 1001"
