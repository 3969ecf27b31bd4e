#!/bin/bash
# The Android build's checks that need no SDK or NDK (make android-check): aapt2 links the
# manifest and resources against Android 10's framework resources, zipalign and apksigner
# align, sign and verify the resources-only APK with a throwaway key, javac compiles the Java
# sources against the stand-ins, and the native build's sources and pins are checked.
set -euo pipefail
cd "$(dirname "$0")/.."
app=android/app
framework=/usr/share/android-framework-res/framework-res.apk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gradle_value() { sed -n "s/^ *$1 '\{0,1\}\([^' ]*\)'\{0,1\}$/\1/p" $app/build.gradle | head -1; }
min_sdk=$(gradle_value minSdk); target_sdk=$(gradle_value targetSdk)
version_code=$(gradle_value versionCode); version_name=$(gradle_value versionName)
package=$(gradle_value applicationId)

echo "== aapt2: resources and manifest against $(basename $framework) (API 29)"
# Gradle adds the package from build.gradle; the check adds it the same way.
sed "s|<manifest |<manifest package=\"$package\" |" $app/src/main/AndroidManifest.xml \
    > "$work/AndroidManifest.xml"
aapt2 compile --dir $app/src/main/res -o "$work/res.zip"
aapt2 link -o "$work/unaligned.apk" -I $framework --manifest "$work/AndroidManifest.xml" \
    --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
    --version-code "$version_code" --version-name "$version_name" "$work/res.zip"

echo "== the manifest as the platform reads it"
badging=$(aapt dump badging "$work/unaligned.apk")
expect() { grep -qF -- "$1" <<<"$badging" || { echo "missing in the APK: $1" >&2; exit 1; }; }
expect "package: name='$package'"
expect "launchable-activity: name='$package.VantryActivity'"
expect "leanback-launchable-activity: name='$package.VantryActivity'"
expect "uses-feature-not-required: name='android.software.leanback'"
expect "uses-feature-not-required: name='android.hardware.touchscreen'"
expect "uses-feature-not-required: name='android.hardware.gamepad'"
expect "banner='res/drawable-xhdpi"
expect "application-label:'Vantry Golf'"
tree=$(aapt2 dump xmltree --file AndroidManifest.xml "$work/unaligned.apk")
for item in 'screenOrientation' 'configChanges' 'androidx.core.content.FileProvider' \
        "$package.fileprovider" 'grantUriPermissions'; do
    grep -qF "$item" <<<"$tree" || { echo "missing in the manifest: $item" >&2; exit 1; }
done
banner=$(file $app/src/main/res/drawable-xhdpi/banner.png)
grep -q '320 x 180' <<<"$banner" || { echo "the TV banner is not 320x180: $banner" >&2; exit 1; }

echo "== zipalign and apksigner with a throwaway key"
zipalign -p -f 4 "$work/unaligned.apk" "$work/aligned.apk"
zipalign -c 4 "$work/aligned.apk"
keytool -genkeypair -keystore "$work/throwaway.jks" -storepass throwaway -keypass throwaway \
    -alias check -keyalg RSA -keysize 2048 -validity 1 -dname CN=check >/dev/null 2>&1
apksigner sign --ks "$work/throwaway.jks" --ks-pass pass:throwaway --ks-key-alias check \
    --out "$work/signed.apk" "$work/aligned.apk"
apksigner verify --min-sdk-version "$min_sdk" --verbose "$work/signed.apk" | grep -E '^Verifie'

echo "== javac: the app's Java sources against the stand-ins"
javac -Xlint:all -Werror --release 8 -Xlint:-options -d "$work/classes" \
    $(find android/stubs $app/src/main/java -name '*.java')

echo "== the native build's sources and pins"
python3 tools/android_pins.py
echo "android-check passed"
