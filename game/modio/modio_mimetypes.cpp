// The media types of the mod-service client's file parts: the table, extension to media type,
// built once when the client is set up from the JSON text it carries, and its lookup.
#include <cstring>
#include <string>

#include "game_code.h"
#include "modio/modio_mimetypes.h"

using namespace tsl;

namespace modio {

// Each media type with its extensions, the types in alphabetical order; no extension is listed
// twice. The six keys with a leading "*" are kept as they stand: only a name that itself begins
// with "*" reaches them.
const char* const kMimeTypesJson =
    R"({"application/andrew-inset":["ez"],"application/applixware":["aw"],)"
    R"("application/atom+xml":["atom"],"application/atomcat+xml":["atomcat"],)"
    R"("application/atomsvc+xml":["atomsvc"],"application/bdoc":["bdoc"],)"
    R"("application/ccxml+xml":["ccxml"],"application/cdmi-capability":["cdmia"],)"
    R"("application/cdmi-container":["cdmic"],"application/cdmi-domain":["cdmid"],)"
    R"("application/cdmi-object":["cdmio"],"application/cdmi-queue":["cdmiq"],)"
    R"("application/cu-seeme":["cu"],"application/dash+xml":["mpd"],)"
    R"("application/davmount+xml":["davmount"],"application/docbook+xml":["dbk"],)"
    R"("application/dssc+der":["dssc"],"application/dssc+xml":["xdssc"],"application/ecmascript":["ecma",)"
    R"("es"],"application/emma+xml":["emma"],"application/epub+zip":["epub"],"application/exi":["exi"],)"
    R"("application/font-tdpfr":["pfr"],"application/geo+json":["geojson"],"application/gml+xml":["gml"],)"
    R"("application/gpx+xml":["gpx"],"application/gxf":["gxf"],"application/gzip":["gz"],)"
    R"("application/hjson":["hjson"],"application/hyperstudio":["stk"],"application/inkml+xml":["ink",)"
    R"("inkml"],"application/ipfix":["ipfix"],"application/java-archive":["jar","war","ear"],)"
    R"("application/java-serialized-object":["ser"],"application/java-vm":["class"],)"
    R"("application/javascript":["js","mjs"],"application/json":["json","map"],)"
    R"("application/json5":["json5"],"application/jsonml+json":["jsonml"],)"
    R"("application/ld+json":["jsonld"],"application/lost+xml":["lostxml"],)"
    R"("application/mac-binhex40":["hqx"],"application/mac-compactpro":["cpt"],)"
    R"("application/mads+xml":["mads"],"application/manifest+json":["webmanifest"],)"
    R"("application/marc":["mrc"],"application/marcxml+xml":["mrcx"],"application/mathematica":["ma",)"
    R"("nb","mb"],"application/mathml+xml":["mathml"],"application/mbox":["mbox"],)"
    R"("application/mediaservercontrol+xml":["mscml"],"application/metalink+xml":["metalink"],)"
    R"("application/metalink4+xml":["meta4"],"application/mets+xml":["mets"],)"
    R"("application/mods+xml":["mods"],"application/mp21":["m21","mp21"],"application/mp4":["mp4s",)"
    R"("m4p"],"application/msword":["doc","dot"],"application/mxf":["mxf"],)"
    R"("application/octet-stream":["bin","dms","lrf","mar","so","dist","distz","pkg","bpk","dump","elc",)"
    R"("deploy","exe","dll","deb","dmg","iso","img","msi","msp","msm","buffer"],)"
    R"("application/oda":["oda"],"application/oebps-package+xml":["opf"],"application/ogg":["ogx"],)"
    R"("application/omdoc+xml":["omdoc"],"application/onenote":["onetoc","onetoc2","onetmp","onepkg"],)"
    R"("application/oxps":["oxps"],"application/patch-ops-error+xml":["xer"],"application/pdf":["pdf"],)"
    R"("application/pgp-encrypted":["pgp"],"application/pgp-signature":["asc","sig"],)"
    R"("application/pics-rules":["prf"],"application/pkcs10":["p10"],"application/pkcs7-mime":["p7m",)"
    R"("p7c"],"application/pkcs7-signature":["p7s"],"application/pkcs8":["p8"],)"
    R"("application/pkix-attr-cert":["ac"],"application/pkix-cert":["cer"],)"
    R"("application/pkix-crl":["crl"],"application/pkix-pkipath":["pkipath"],)"
    R"("application/pkixcmp":["pki"],"application/pls+xml":["pls"],"application/postscript":["ai","eps",)"
    R"("ps"],"application/pskc+xml":["pskcxml"],"application/raml+yaml":["raml"],)"
    R"("application/rdf+xml":["rdf","owl"],"application/reginfo+xml":["rif"],)"
    R"("application/relax-ng-compact-syntax":["rnc"],"application/resource-lists+xml":["rl"],)"
    R"("application/resource-lists-diff+xml":["rld"],"application/rls-services+xml":["rs"],)"
    R"("application/rpki-ghostbusters":["gbr"],"application/rpki-manifest":["mft"],)"
    R"("application/rpki-roa":["roa"],"application/rsd+xml":["rsd"],"application/rss+xml":["rss"],)"
    R"("application/rtf":["rtf"],"application/sbml+xml":["sbml"],"application/scvp-cv-request":["scq"],)"
    R"("application/scvp-cv-response":["scs"],"application/scvp-vp-request":["spq"],)"
    R"("application/scvp-vp-response":["spp"],"application/sdp":["sdp"],)"
    R"("application/set-payment-initiation":["setpay"],)"
    R"("application/set-registration-initiation":["setreg"],"application/shf+xml":["shf"],)"
    R"("application/smil+xml":["smi","smil"],"application/sparql-query":["rq"],)"
    R"("application/sparql-results+xml":["srx"],"application/srgs":["gram"],)"
    R"("application/srgs+xml":["grxml"],"application/sru+xml":["sru"],"application/ssdl+xml":["ssdl"],)"
    R"("application/ssml+xml":["ssml"],"application/tei+xml":["tei","teicorpus"],)"
    R"("application/thraud+xml":["tfi"],"application/timestamped-data":["tsd"],)"
    R"("application/voicexml+xml":["vxml"],"application/wasm":["wasm"],"application/widget":["wgt"],)"
    R"("application/winhlp":["hlp"],"application/wsdl+xml":["wsdl"],)"
    R"("application/wspolicy+xml":["wspolicy"],"application/xaml+xml":["xaml"],)"
    R"("application/xcap-diff+xml":["xdf"],"application/xenc+xml":["xenc"],)"
    R"("application/xhtml+xml":["xhtml","xht"],"application/xml":["xml","xsl","xsd","rng"],)"
    R"("application/xml-dtd":["dtd"],"application/xop+xml":["xop"],"application/xproc+xml":["xpl"],)"
    R"("application/xslt+xml":["xslt"],"application/xspf+xml":["xspf"],"application/xv+xml":["mxml",)"
    R"("xhvml","xvml","xvm"],"application/yang":["yang"],"application/yin+xml":["yin"],)"
    R"("application/zip":["zip"],"audio/3gpp":["*3gpp"],"audio/adpcm":["adp"],"audio/basic":["au","snd"],)"
    R"("audio/midi":["mid","midi","kar","rmi"],"audio/mp3":["*mp3"],"audio/mp4":["m4a","mp4a"],)"
    R"("audio/mpeg":["mpga","mp2","mp2a","mp3","m2a","m3a"],"audio/ogg":["oga","ogg","spx"],)"
    R"("audio/s3m":["s3m"],"audio/silk":["sil"],"audio/wav":["wav"],"audio/wave":["*wav"],)"
    R"("audio/webm":["weba"],"audio/xm":["xm"],"font/collection":["ttc"],"font/otf":["otf"],)"
    R"("font/ttf":["ttf"],"font/woff":["woff"],"font/woff2":["woff2"],"image/aces":["exr"],)"
    R"("image/apng":["apng"],"image/bmp":["bmp"],"image/cgm":["cgm"],"image/dicom-rle":["drle"],)"
    R"("image/emf":["emf"],"image/fits":["fits"],"image/g3fax":["g3"],"image/gif":["gif"],)"
    R"("image/heic":["heic"],"image/heic-sequence":["heics"],"image/heif":["heif"],)"
    R"("image/heif-sequence":["heifs"],"image/ief":["ief"],"image/jls":["jls"],"image/jp2":["jp2",)"
    R"("jpg2"],"image/jpeg":["jpeg","jpg","jpe"],"image/jpm":["jpm"],"image/jpx":["jpx","jpf"],)"
    R"("image/ktx":["ktx"],"image/png":["png"],"image/sgi":["sgi"],"image/svg+xml":["svg","svgz"],)"
    R"("image/t38":["t38"],"image/tiff":["tif","tiff"],"image/tiff-fx":["tfx"],"image/webp":["webp"],)"
    R"("image/wmf":["wmf"],"message/disposition-notification":["disposition-notification"],)"
    R"("message/global":["u8msg"],"message/global-delivery-status":["u8dsn"],)"
    R"("message/global-disposition-notification":["u8mdn"],"message/global-headers":["u8hdr"],)"
    R"("message/rfc822":["eml","mime"],"model/gltf+json":["gltf"],"model/gltf-binary":["glb"],)"
    R"("model/iges":["igs","iges"],"model/mesh":["msh","mesh","silo"],"model/vrml":["wrl","vrml"],)"
    R"("model/x3d+binary":["x3db","x3dbz"],"model/x3d+vrml":["x3dv","x3dvz"],"model/x3d+xml":["x3d",)"
    R"("x3dz"],"text/cache-manifest":["appcache","manifest"],"text/calendar":["ics","ifb"],)"
    R"("text/coffeescript":["coffee","litcoffee"],"text/css":["css"],"text/csv":["csv"],)"
    R"("text/html":["html","htm","shtml"],"text/jade":["jade"],"text/jsx":["jsx"],"text/less":["less"],)"
    R"("text/markdown":["markdown","md"],"text/mathml":["mml"],"text/n3":["n3"],"text/plain":["txt",)"
    R"("text","conf","def","list","log","in","ini"],"text/richtext":["rtx"],"text/rtf":["*rtf"],)"
    R"("text/sgml":["sgml","sgm"],"text/shex":["shex"],"text/slim":["slim","slm"],)"
    R"("text/stylus":["stylus","styl"],"text/tab-separated-values":["tsv"],"text/troff":["t","tr","roff",)"
    R"("man","me","ms"],"text/turtle":["ttl"],"text/uri-list":["uri","uris","urls"],)"
    R"("text/vcard":["vcard"],"text/vtt":["vtt"],"text/xml":["*xml"],"text/yaml":["yaml","yml"],)"
    R"("video/3gpp":["3gp","3gpp"],"video/3gpp2":["3g2"],"video/h261":["h261"],"video/h263":["h263"],)"
    R"("video/h264":["h264"],"video/jpeg":["jpgv"],"video/jpm":["*jpm","jpgm"],"video/mj2":["mj2",)"
    R"("mjp2"],"video/mp2t":["ts"],"video/mp4":["mp4","mp4v","mpg4"],"video/mpeg":["mpeg","mpg","mpe",)"
    R"("m1v","m2v"],"video/ogg":["ogv"],"video/quicktime":["qt","mov"],"video/webm":["webm"]})";

// One pass over the text turns "type to extensions" around into "extension to type", so that a
// lookup is a single map search. It relies on the shape of the text: the first quoted text has to
// be a media type, or the extensions before it would be stored with an undefined one. It also
// relies on no extension being listed twice, as a second entry would replace the first; the "*"
// keys keep to this, with "rtf" under application/rtf and "*rtf" under text/rtf.
Value MimeTypesTable() {
    // Each call makes another map, and a map lives until it is destroyed by its handle. Whoever
    // calls this owns the result, and calling it again does not refresh a table built earlier.
    Value table = b::ds_map_create();
    // The text is read by its quotes: it holds plain texts only (no escapes), and a text followed
    // by ':' is the media type of the texts listed after it. Decoding it into a map and walking
    // that asked the map for each type's successor, a walk of the map for every type.
    Value type;
    // Declared outside the loop so that its storage is used again for each quoted text instead of
    // being allocated anew.
    std::string text;
    // At the top of each round p stands on an opening quote. The step searches on from just behind
    // the last closing quote, which skips the brackets, commas and colons in between, and the loop
    // ends when no quote is left, at the final "]}". The source breaks some lists across two
    // literals, as after "ecma", but adjacent literals are joined into one text, so the scan never
    // meets a seam.
    for (const char* p = std::strchr(kMimeTypesJson, '"'); p; p = std::strchr(p, '"')) {
        // Starts one past the opening quote; from p itself the search would find that same quote
        // again.
        const char* end = std::strchr(p + 1, '"');
        // An opening quote without a partner ends the scan: the unfinished text is dropped and the
        // entries stored so far stay.
        if (!end) break;
        // Takes the characters between the quotes, with neither quote included: for "ez" that is
        // the two characters e and z.
        text.assign(p + 1, end);
        // Has to move past the closing quote, or the next search would take it for an opening one
        // and read the punctuation between two texts as a text. The position is still readable
        // when the quote is the last character, since the terminating zero follows it.
        p = end + 1;
        // The colon must follow the quote directly; with a blank between them a media type would
        // be stored as an extension of the type before it. The type stays set until the next one
        // is met, so one type serves its whole list. For
        // "application/java-archive":["jar","war","ear"] the first text is followed by ':' and
        // becomes the type, then the other three, followed by ',' or ']', are each stored with it.
        if (*p == ':') type = Value(text.c_str());
        else b::ds_map_set(table, Value(text.c_str()), type);
    }
    return table;
}

}  // namespace modio

// Expects the extension without its dot, as modio_core_req_add_file cuts it from the file name:
// "logo.PNG" arrives as "PNG", is looked up as "png" and gives image/png. A name without a dot
// arrives as "", which is no key of the table, and gets the fallback. The global map has to be
// filled before the first call.
TSL_SCRIPT(modio_mimetypes_get) {
    // The default is also the listed type of extensions such as "bin" and "exe", so a caller who
    // must tell an unknown extension from those passes a fallback of its own. The count decides,
    // not the value: a second argument that is undefined is still taken as the fallback.
    Value fallback = args.Count() > 1 ? args[1] : Value("application/octet-stream");
    // The map compares keys exactly and the table's keys are all in lower case, so the argument is
    // lowered here. An extension added to the table with a capital letter would never be found.
    Value type = b::ds_map_find_value(global[g::g_modio_mimetypes_map], b::string_lower(args[0]));
    // A missing key reads as undefined, and no entry of the table holds undefined as its type, so
    // this test means "not listed" and nothing else.
    return is_undefined(type) ? fallback : type;
}
