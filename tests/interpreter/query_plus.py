"""Prints, one a line, the form encoding of each argument (hex bytes) as
urllib.parse.quote_plus gives it with "*", "&" and "=" kept."""
import sys
import urllib.parse

for argument in sys.argv[1:]:
    print(urllib.parse.quote_plus(bytes.fromhex(argument), safe='*&='))
