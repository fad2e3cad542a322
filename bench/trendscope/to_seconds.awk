# ThermoDesk protocol rows ("dd.mm.yyyy hh:mm:ss ; dddd,ddddd ; ...") to "seconds value" lines for
# gnuplot: the date as a day number (any awk, no mktime), the decimal comma as a point.
$1 ~ /^[0-9]+\.[0-9]+\.[0-9]+$/ && $3 == ";" {
  split($1, d, "."); split($2, t, ":")
  a = int((14 - d[2]) / 12); y = d[3] + 4800 - a; m = d[2] + 12 * a - 3
  day = d[1] + int((153 * m + 2) / 5) + 365 * y + int(y / 4) - int(y / 100) + int(y / 400) - 32045
  v = $4; sub(",", ".", v)
  print (day - 2440588) * 86400 + t[1] * 3600 + t[2] * 60 + t[3], v
}
