# Writes the page's service worker into the site with the version of the build: a digest of the files it
# keeps, so that any change in the page, the program or the package makes a new worker and a new cache.
#   cmake -DSITE=DIR -DWORKER=service-worker.js -P ServiceWorkerVersion.cmake
set(digests "")
foreach(file index.html roadwise.js roadwise.wasm roadwise.data manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 ROADWISE_WEB_VERSION)
configure_file(${WORKER} ${SITE}/service-worker.js @ONLY)
